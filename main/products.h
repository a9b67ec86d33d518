// The one ordered list of product packages the plug-in is built from.
#pragma once

#include <vector>

namespace tivrak::provider::subprovider {
struct Subprovider;
}

namespace tivrak::entry {

struct Product {
  const char* package;  // the folder under provider/products
  const char* family;   // what users know the product as: the group of its reference pages
  provider::subprovider::Subprovider (*make)();
  // What the product is, in a sentence or two that name its code name: the family's text in the
  // index of the reference pages.
  const char* summary = "";
  // What its types manage, in a few words: the family's row in the README.
  const char* manages = "";
};

// The products in the order they build on each other.
const std::vector<Product>& Products();

// Registers every product's sub-provider, in that order.
void RegisterProducts();

}  // namespace tivrak::entry
