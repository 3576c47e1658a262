// The forms layer in one include: the class library's controls and event
// rules on Qt widgets. See README.md beside this file.
#pragma once
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Timers.h"
#include "platform/vcl/Types.h"
