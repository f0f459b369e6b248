#pragma once
// Controls, panels, buttons and menu items found by their object name. A name the code
// asks for is a name the program itself gave when it built the window, so a lookup that
// finds nothing is a programming error (a misspelt or renamed control, or one of another
// kind): NamedChild stops the program naming the missing name, the kind asked for and
// the window looked in, in every build, instead of returning null for a command to skip
// silently. Where a child is truly optional (built later, or only on some windows), the
// caller asks FindNamedChild and says why beside the call.
//
// The kind is checked with dynamic_cast (the program's own widget classes carry no
// meta-object of their own, so Qt's findChild<T*> would take any widget of that name).

#include <QList>
#include <QObject>
#include <QString>
#include <string>
#include <string_view>
#include <typeinfo>

// "ClassName \"objectName\"" of Object, and the readable name of a C++ type, for the
// check's message.
std::string ObjectLabel(const QObject& Object);
std::string TypeLabel(const std::type_info& Type);
// Stops the program: no child Name of kind Kind under Parent.
[[noreturn]] void NamedChildMissing(const QObject& Parent, std::string_view Name, const std::type_info& Kind);

// The first child (at any depth, or direct only) of kind T named Name, or nullptr: for
// optional children only.
template <class T>
T* FindNamedChild(const QObject& Parent, std::string_view Name,
                  Qt::FindChildOptions Options = Qt::FindChildrenRecursively) {
  const QString name = QString::fromLatin1(Name.data(), qsizetype(Name.size()));
  for (QObject* child : Parent.findChildren<QObject*>(name, Options))
    if (T* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

// The child of kind T named Name; never null (a missing child stops the program).
template <class T>
T* NamedChild(const QObject& Parent, std::string_view Name,
              Qt::FindChildOptions Options = Qt::FindChildrenRecursively) {
  T* child = FindNamedChild<T>(Parent, Name, Options);
  if (!child) NamedChildMissing(Parent, Name, typeid(T));
  return child;
}
