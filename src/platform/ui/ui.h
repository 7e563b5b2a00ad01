// Everything a dialog needs from the toolkit.
#pragma once

#include "platform/ui/common_dialog.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/instance.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view.h"
