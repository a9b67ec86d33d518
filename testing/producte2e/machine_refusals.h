// What a product's end-to-end flow tells the check of its types' refusals (the fixture's
// productprovider::Options::heard) beyond what the platform was asked: plan refusals of what
// the machine holds (a local file), which no request shows. It lasts until the flow's fixture
// goes.
#pragma once

namespace tivrak::testing::producte2e {

// The flow drives plan refusals of files the machine holds; the check lets them be.
void RefusesWhatTheMachineHolds();

}  // namespace tivrak::testing::producte2e
