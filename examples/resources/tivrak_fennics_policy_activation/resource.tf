resource "tivrak_fennics_policy" "redirects" {
  name        = "storefront_redirects"
  fennic_code = "SKLV"
  group_id    = "grp_12345"
  description = "Redirects of the storefront"
}

# Activates the policy's latest version on staging for the properties that use it.
resource "tivrak_fennics_policy_activation" "example" {
  policy_id             = tivrak_fennics_policy.redirects.id
  version               = tivrak_fennics_policy.redirects.version
  network               = "staging"
  associated_properties = ["storefront-property"]
}
