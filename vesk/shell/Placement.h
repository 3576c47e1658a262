// Window placement and look shared by the editor's dialogs.
#pragma once
#include "platform/vcl/Placement.h"

using vcl::CentreOnOwner;
using vcl::CentreOnScreen;
using vcl::UseOwnerWindowFont;
