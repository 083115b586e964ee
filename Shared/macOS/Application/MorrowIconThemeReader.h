#pragma once

// The icon theme's index (hicolor's alone is thousands of lines) is read by
// the first themed icon asked for. A start reads it on a worker while it
// builds its menus and reads its settings, and waits for that read before
// anything that shows: Qt's icon loader is not made for two threads at once,
// so nothing on the main thread may ask for an icon meanwhile.
namespace MorrowIconThemeReader {
void startReading();
// Returns once the read started by startReading() ended; at once when none was started.
void waitUntilRead();
} // namespace MorrowIconThemeReader
