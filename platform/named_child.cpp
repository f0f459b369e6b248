/*
 * Words the message that stops the program when a named child is missing, from the wanted type and
 * the parent's label.
 */
#include "platform/named_child.h"

#include <QMetaObject>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "platform/program_check.h"

std::string ObjectLabel(const QObject& Object) {
  // A class without its own meta-object appears under its nearest base's name.
  return std::string(Object.metaObject()->className()) + " \"" + Object.objectName().toStdString() + "\"";
}

std::string TypeLabel(const std::type_info& Type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so free must release it.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status),
                                                         &std::free);
  return status == 0 && name ? name.get() : Type.name();
}

void NamedChildMissing(const QObject& Parent, std::string_view Name, const std::type_info& Kind) {
  ProgramCheckFailed("no " + TypeLabel(Kind) + " \"" + std::string(Name) + "\" on " + ObjectLabel(Parent));
}
