# A set for the storefront's image policies, optimised for media served in the US.
resource "tivrak_imaging_policy_set" "example" {
  contract_id = "ctr_1-ABCDE"
  name        = "Storefront images"
  region      = "US"
  type        = "IMAGE"
}
