# The properties that use any version of the key; tivrak_cloudaccess_key_version_associations
# answers the same for one version and replaces this data source.
data "tivrak_cloudaccess_key_properties" "example" {
  access_key_name = "storefront-s3-origin"
}

output "properties_using_the_key" {
  value = data.tivrak_cloudaccess_key_properties.example.properties
}
