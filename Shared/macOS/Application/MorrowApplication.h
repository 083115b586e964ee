#pragma once

// The program: one running instance per user, the launch, the event loop,
// the end. Answers the process's exit code.
int runMorrowBench(int argc, char** argv);
