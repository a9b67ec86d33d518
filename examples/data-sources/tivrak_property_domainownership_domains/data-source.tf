# Every domain of the account registered for ownership validation.
data "tivrak_property_domainownership_domains" "example" {}

output "domains" {
  value = data.tivrak_property_domainownership_domains.example.domains
}
