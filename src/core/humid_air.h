#pragma once
// Psychrometrics on the property library's humid-air model (ASHRAE RP-1485): the states from
// two inputs (fog included), the air-handling processes with their balances, and the
// lines and coordinates of the Mollier h–x and psychrometric charts. Namespace
// kelvaris::core::humid_air; each part has its own header.

#include "core/humid_air/chart.h"
#include "core/humid_air/process.h"
#include "core/humid_air/state.h"
