#pragma once

#include <string>

// In a browser the page's platform script stands where the application's Java side stands on a
// phone: the object `Module.platform` of the page, whose methods carry the Java methods' names. A
// method it lacks (or a page without the object) answers as a Java side without it: false, empty,
// nothing done. The page calls the three callbacks back through the exported
// `brickvale_platform_callback(name, value)`, from a task of its own, never from inside a call.
namespace PageSide {

bool askBool(const char* method);
std::string askString(const char* method);
void tell(const char* method);
void tell(const char* method, bool value);

}  // namespace PageSide
