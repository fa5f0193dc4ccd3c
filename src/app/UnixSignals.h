#pragma once

// SIGTERM, SIGINT and SIGHUP end the event loop normally, so the database is
// closed and masked as after a close of the window.
namespace UnixSignals {
void quitOnTermination();
}
