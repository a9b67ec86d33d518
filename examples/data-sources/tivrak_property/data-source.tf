# A property by its name, at its latest version.
data "tivrak_property" "example" {
  name = "downloads.example.com"
}

output "property_id" {
  value = data.tivrak_property.example.property_id
}
