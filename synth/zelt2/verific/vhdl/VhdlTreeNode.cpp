#include "verific/vhdl/VhdlTreeNode.h"

#include <sstream>

namespace Verific {

void VhdlTreeNode::PrintText(std::ostream&, unsigned) const {}

std::string VhdlTreeNode::Image() const {
  std::ostringstream out;
  PrintText(out, 0);
  return out.str();
}

}  // namespace Verific
