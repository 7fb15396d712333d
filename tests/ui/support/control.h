#pragma once
// A window's controls found by their objectName, as the tests reach them.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace kt::test {

// The test program stops when the control is missing: every step after it would crash.
template <typename T>
T* Control(const QObject& parent, const QString& name) {
  T* control = parent.findChild<T*>(name);
  if (!control) qFatal("no control %s", qPrintable(name));
  return control;
}

// One of a control array, such as "Label1(3)".
template <typename T>
T* Control(const QObject& parent, const char* array, int index) {
  return Control<T>(parent, QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
}

}  // namespace kt::test
