#pragma once

// A folder the skeleton does not have.
