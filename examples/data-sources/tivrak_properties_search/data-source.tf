# The properties that serve a hostname.
data "tivrak_properties_search" "example" {
  key   = "hostname"
  value = "downloads.example.com"
}

output "properties" {
  value = data.tivrak_properties_search.example.properties
}
