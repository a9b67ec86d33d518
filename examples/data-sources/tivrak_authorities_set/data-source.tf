# The name servers that the DNS service assigns to a contract's zones, for the registrar's delegation.
data "tivrak_authorities_set" "example" {
  contract = "ctr_1-ABCDE"
}

output "name_servers" {
  value = data.tivrak_authorities_set.example.authorities
}
