// Everything the program sees of our Windows 3.1 stand-in.
#pragma once

#include "platform/win16_types.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "platform/gdi/gdi.h"
