/*
 * Runs a command by triggering the action the window maps it to.
 */
#include "ShellActions.h"

#include <QAction>

void ShellActions::runCommand(ShellCommand command)
{
    commandAction(command)->trigger();
}
