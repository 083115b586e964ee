#pragma once

void registerMorrowPlanted();
