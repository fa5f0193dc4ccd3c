#pragma once

class ShellActions;

// Puts the users page and the partners page into the main window and wires
// the commands that open them.
void installPeoplePages(ShellActions &window);
