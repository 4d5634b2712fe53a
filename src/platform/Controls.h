#pragma once
// Small adjustments that make Qt controls keep the measures the forms were
// designed with, and behave as the forms expect.

class QComboBox;
class QWidget;

namespace controls {

// The forms' combo boxes are narrow (a date such as "12/20（日）" in 90 pixels):
// a slim arrow and no inner padding leave the text its room.
void slimComboBox(QComboBox* combo);

// Shows a modeless form, or brings the one already open to the front.
void showInFront(QWidget* form);

}  // namespace controls
