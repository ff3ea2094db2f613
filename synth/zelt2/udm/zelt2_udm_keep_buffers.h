// The UDM conversion's keepers: a net that asks to be kept but has no driver
// that can keep it gets a new buffer of its own name in front of its loads.
#pragma once

namespace Verific {
class Net;
}

// True when a keeper was made; the debug lines say why not otherwise.
bool insert_keep_buffer(Verific::Net* net);
