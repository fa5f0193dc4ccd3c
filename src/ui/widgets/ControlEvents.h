#pragma once

class QAbstractButton;
class QButtonGroup;

// Which Qt signal is which event of the pages, and the adapters for the events
// that Qt does not raise when a control is changed from code.
//
// Change events must fire for changes made from code too, and only when the
// value really changes (setting the same text raises none). Connect to:
//   QLineEdit          textChanged           (not textEdited: user edits only)
//   editable QComboBox editTextChanged       (typing, setEditText, setCurrentIndex)
//   QComboBox          currentIndexChanged   (a list-only box)
//   QPlainTextEdit     textChanged
//   QDateEdit          dateChanged
//   QCheckBox          toggled               (the state, from code or user)
//   QButtonGroup       idToggled
// Click events:
//   QComboBox          ComboClick::of(box)->clicked   (raised by selectComboIndex)
//   QCheckBox          clicked                (raised by setCheckedAndClick)
//   QButtonGroup       idClicked              (raised by selectRadioIndex)
//   QAbstractButton    clicked                (raised by FunctionKeyDispatcher)
// Enter and exit events: FieldExitWatcher::of(field)->entered / exited.

// Sets a check box's state from code and then runs its click handlers
// (QAbstractButton::clicked with the new state), whether or not the state
// changed and even while the box is disabled.
void setCheckedAndClick(QAbstractButton *box, bool checked);

// Checks the button with id in an exclusive group; when that changes the
// group's choice, the group's idClicked(id) and buttonClicked(button) follow.
// Selecting the button already checked, or an id the group does not have,
// raises nothing.
void selectRadioIndex(QButtonGroup *group, int id);
