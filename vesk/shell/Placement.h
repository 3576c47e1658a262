// Window placement shared by the editor's dialogs.
#pragma once
#include "platform/vcl/Placement.h"

using vcl::CentreOnOwner;
