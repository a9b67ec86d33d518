# The environments that use the function and have a version active somewhere.
data "tivrak_morviks_environments" "example" {
  morvik_id   = 4321
  active_only = true
}

output "environments" {
  value = data.tivrak_morviks_environments.example.environments
}
