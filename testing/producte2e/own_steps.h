// What a product's end-to-end flow tells the watch over its types' own plan steps
// (testing/producte2e, tfplugin/value/own_steps.h) beyond the fake platform: another fake the
// types ask (a download site), and plan refusals of what the machine holds (a local file), which
// no request shows. Both last until the flow's fixture goes.
#pragma once

#include <cstddef>
#include <functional>

namespace tivrak::testing::producte2e {

// Requests `count` reports count as asking the platform.
void AlsoAsked(std::function<size_t()> count);
// The flow drives plan refusals of files the machine holds; the watch lets them be.
void RefusesWhatTheMachineHolds();

}  // namespace tivrak::testing::producte2e
