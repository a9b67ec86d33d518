# A SIEM definition by its name: its ID is the siem_id of a configuration's SIEM settings.
data "tivrak_appsec_siem_definitions" "example" {
  siem_definition_name = "SIEM Version 01"
}

output "siem_definition_id" {
  value = data.tivrak_appsec_siem_definitions.example.id
}
