#pragma once

class InstanceGuard;

// The program entry's steps, in this order (main has already narrowed the
// file-creation mask, before anything is created):
//   1. the data folder's owner: a run as root on another user's folder stops
//      before anything is made there (DataFolderOwner), the lock file included;
//   2. the single-instance lock;
//   3. the scratch files a crash left beside the program's own files, in the
//      data folder, smnewcolumn and the autostart folder;
//   4. the missing report templates;
//   5. the sign-in window, which opens the database; then the event loop.
namespace StartUp {

// Steps 1 to 4 over the guard's data folder; false once the user has been
// told why the program does not start.
bool prepareDataFolder(InstanceGuard &guard);

// Every step; returns the process exit code.
int run();

}
