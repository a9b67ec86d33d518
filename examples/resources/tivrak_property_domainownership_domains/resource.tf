# Registers a domain and one host whose ownership is to be proven.
resource "tivrak_property_domainownership_domains" "example" {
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

output "challenges" {
  value = tivrak_property_domainownership_domains.example.domains
}
