/*
 * One free function, declared without any other type, so including this pulls in nothing else.
 */
#pragma once

void registerMorrowClean();
