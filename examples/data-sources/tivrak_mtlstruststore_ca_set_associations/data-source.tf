# The properties and enrollments that use a CA set, before it is deleted.
data "tivrak_mtlstruststore_ca_set_associations" "example" {
  name = "storefront-api-clients"
}

output "associations" {
  value = {
    properties  = data.tivrak_mtlstruststore_ca_set_associations.example.properties
    enrollments = data.tivrak_mtlstruststore_ca_set_associations.example.enrollments
  }
}
