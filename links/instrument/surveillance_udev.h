#pragma once
// Arrival and removal of hidraw devices, from a udev monitor watched on the
// GUI thread, handed over as the link's device changes.

#include "links/instrument/com_zent_usb.h"

#include <functional>
#include <memory>

// Nothing when the monitor cannot be made.
std::unique_ptr<SurveillancePeripheriques> surveille_hidraw(std::function<void(unsigned evenement)> sur_changement);
