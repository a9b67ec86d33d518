# A registered domain, with the challenge that proves its ownership.
data "tivrak_property_domainownership_domain" "example" {
  domain_name      = "example.com"
  validation_scope = "DOMAIN"
}

output "txt_challenge" {
  value = data.tivrak_property_domainownership_domain.example.validation_challenge.txt_record
}
