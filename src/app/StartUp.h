#pragma once
#include <QString>

// The program entry's steps: the start guard, then the sign-in window as the
// first window, then the event loop. Returns the process exit code.
namespace StartUp {

int run();

}
