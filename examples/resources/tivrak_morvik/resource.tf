data "tivrak_morviks_resource_tier" "basic" {
  contract_id        = "ctr_1-ABCDE"
  resource_tier_name = "Basic Compute"
}

# A function whose code is the bundle built next to the configuration; each change of the bundle
# uploads a new version.
resource "tivrak_morvik" "example" {
  name             = "storefront-redirects"
  group_id         = "grp_12345"
  resource_tier_id = data.tivrak_morviks_resource_tier.basic.resource_tier_id
  local_bundle     = "bundles/storefront-redirects.tgz"
}
