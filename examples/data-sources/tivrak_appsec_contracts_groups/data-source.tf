# The contract and group a new security configuration can be made in.
data "tivrak_appsec_contracts_groups" "example" {
  contractid = "1-ABCDE"
  groupid    = 12345
}

output "contracts_groups" {
  value = data.tivrak_appsec_contracts_groups.example.output_text
}
