resource "tivrak_morvik" "redirects" {
  name             = "storefront-redirects"
  group_id         = "grp_12345"
  resource_tier_id = 100
  local_bundle     = "bundles/storefront-redirects.tgz"
}

# Keeps the function's latest version active on staging.
resource "tivrak_morviks_activation" "example" {
  morvik_id = tivrak_morvik.redirects.morvik_id
  version   = tivrak_morvik.redirects.version
  network   = "STAGING"
  note      = "Redirects for the spring release"
}
