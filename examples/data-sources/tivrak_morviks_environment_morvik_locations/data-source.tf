# Where the rules of one environment version call the function.
data "tivrak_morviks_environment_morvik_locations" "example" {
  morvik_id           = 4321
  workspace_name      = "storefront"
  environment_name    = "production"
  environment_version = 7
}

output "locations" {
  value = data.tivrak_morviks_environment_morvik_locations.example.locations
}
