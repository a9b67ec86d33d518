# The validation state of two domains.
data "tivrak_property_domainownership_search_domains" "example" {
  domains = [
    {
      domain_name      = "example.com"
      validation_scope = "DOMAIN"
    },
    {
      domain_name      = "downloads.example.com"
      validation_scope = "HOST"
    },
  ]
}

output "domains" {
  value = data.tivrak_property_domainownership_search_domains.example.domains
}
