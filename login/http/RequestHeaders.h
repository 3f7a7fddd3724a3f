#pragma once

#include "platform/net/WebRequest.h"

namespace Project::Http {

// Sets the headers on the request in order. A header whose name or value is empty is not sent:
// "Null header: {name} = {value}" is logged instead, the value hidden unless it is empty (it
// may be a credential). A header the request refuses (a line break in it) is skipped with a
// warning naming it only.
void ApplyRequestHeaders(net::WebRequest& request, const net::HeaderList& headers);

}  // namespace Project::Http
