/*
 * A registration call, and a class declared by name alone, which is enough for pointers and
 * references.
 */
#pragma once

void registerMorrowPlanted();

class PlantedRowReader;
