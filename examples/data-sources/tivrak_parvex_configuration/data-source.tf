data "tivrak_parvex_configuration" "example" {
  id = 1234
}

output "configuration" {
  value = {
    name      = data.tivrak_parvex_configuration.example.config_name
    status    = data.tivrak_parvex_configuration.example.status
    locations = data.tivrak_parvex_configuration.example.locations
  }
}
