#pragma once

// Fields shared by the printing sheets.

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace print_form {

// A field's label above it: semi-bold, wrapping.
QLabel* fieldLabel(const QString& text, QWidget* parent);
// A full-width drop-down that cuts its shown value with an ellipsis and never widens its card.
QComboBox* dropDown(const QString& name, const QString& accessibleName, QWidget* parent);
// Makes `field` read only or writable again; read only looks it: the fill and text of a disabled
// field, the text still selectable.
void setReadOnlyLook(QLineEdit* field, bool readOnly);

} // namespace print_form
