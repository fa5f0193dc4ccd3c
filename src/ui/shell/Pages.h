#pragma once

class MainWindow;

// Puts each built page's content into its place in the main window, after the
// signed-in user and rights are known.
void installPages(MainWindow &window);
