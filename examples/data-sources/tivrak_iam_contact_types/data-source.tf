# The values that a user's contact_type accepts.
data "tivrak_iam_contact_types" "example" {}

output "contact_types" {
  value = data.tivrak_iam_contact_types.example.contact_types
}
