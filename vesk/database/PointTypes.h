#pragma once
#include "vesk/database/AlarmDbaseObject.h"
