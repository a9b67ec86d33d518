# The identity providers of a contract with their directories and groups, whose names an
# application's app_authentication takes.
data "tivrak_quinby_idps" "example" {
  contract_id = "1-ABCDE"
}

output "idps" {
  value = data.tivrak_quinby_idps.example.idps
}
