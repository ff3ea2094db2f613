// Text as an XML 1.0 document may hold it: well-formed UTF-8 (each byte that
// starts no valid sequence becomes U+FFFD) and no control character XML 1.0
// forbids (even as a character reference): those below U+0020 other than tab,
// line feed and carriage return become their visible pictures U+2400..U+241F
// ("\x01" becomes U+2401), and U+FFFE, U+FFFF become U+FFFD. Escaping the
// markup characters stays the writer's.
#pragma once

#include <string>
#include <string_view>

namespace Verific {

std::string XmlText(std::string_view text);

}  // namespace Verific
