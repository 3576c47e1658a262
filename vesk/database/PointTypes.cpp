#include "vesk/database/AlarmDbaseObject.h"
void AlarmDbaseObject::SetType(int, int, int) {}
