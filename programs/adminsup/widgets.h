#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <string>

// Small helpers for the surface manager's windows, whose controls carry their names
// as object names so that tests and help can find them.
namespace qorven::widgets {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline QPushButton* Button(const char* name, const char* caption = "") {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  return button;
}

inline QLabel* Label(const char* name, const char* caption = "") {
  auto* label = new QLabel(caption);
  label->setObjectName(name);
  return label;
}

inline QLineEdit* TextBox(const char* name, const char* text = "") {
  auto* box = new QLineEdit(text);
  box->setObjectName(name);
  return box;
}

}  // namespace qorven::widgets
