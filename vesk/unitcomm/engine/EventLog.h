// The editor's line of text for each record of the unit's event log.
#pragma once
#include <cstdint>
#include <string>

#include "common/unitframe/EventLogRecord.h"

class PgmEngine;

// Writes the line of one record into result and returns it: the date and
// time ("20yy.mm.dd  hh:nn:ss  ") and the event's text. The engine form is
// not used.
std::string& DecodeEventLogRecord(std::string& result, PgmEngine* form, const EventLogRecord& record);
