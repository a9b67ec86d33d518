resource "tivrak_imaging_policy_set" "example" {
  region = "EMEA"
}
