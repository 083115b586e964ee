#pragma once

// A file at the connector's root, where only its registration and build stand.
